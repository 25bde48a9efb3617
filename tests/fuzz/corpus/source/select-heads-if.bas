Attribute VB_Name = "modSel"
Option Explicit
Public Function Pick(ByVal n As Long) As Long
    Select Case n
#If A Then
        Case 1
#Else
        Case 2
#End If
            Pick = 1
        Case 3
            Pick = 3
    End Select
    Select Case n
    #If B Then
        Case 4
            Pick = 4
    #End If
        Case 5
            Pick = 5
    End Select
    Select Case n
#If A Then
#If B Then
        Case 6
#End If
        Case 7
#ElseIf C Then
        
' none
#Else
        Case 8
#End If
        Case 9
            Pick = 9
    End Select
End Function
